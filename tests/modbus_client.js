// SPDX-License-Identifier: MIT
// A second Modbus client, from the npm registry: connects to the bridge on the loopback TCP
// port given, or as a Modbus RTU master on the serial device given (a path: 19200 8E1),
// runs the requests named on the command line in order, and prints one JSON line a
// request: {"data":[...]} or {"error":"...","code":N}.
//   node modbus_client.js PORT|DEVICE UNIT read-holding:ADDRESS:COUNT read-coils:ADDRESS:COUNT
//        read-discrete:ADDRESS:COUNT write-register:ADDRESS:VALUE write-coil:ADDRESS:0|1
"use strict";
const ModbusRTU = require("modbus-serial");

async function main() {
    const [port, unit, ...requests] = process.argv.slice(2);
    const client = new ModbusRTU();
    if (port.startsWith("/")) {
        await client.connectRTUBuffered(port, {
            baudRate: 19200, dataBits: 8, parity: "even", stopBits: 1,
        });
    } else {
        await client.connectTCP("127.0.0.1", { port: Number(port) });
    }
    client.setID(Number(unit));
    client.setTimeout(5000);
    for (const request of requests) {
        const [kind, address, value] = request.split(":");
        const a = Number(address), v = Number(value);
        try {
            let answer;
            if (kind === "read-holding") answer = await client.readHoldingRegisters(a, v);
            else if (kind === "read-coils") answer = await client.readCoils(a, v);
            else if (kind === "read-discrete") answer = await client.readDiscreteInputs(a, v);
            else if (kind === "write-register") answer = await client.writeRegister(a, v);
            else if (kind === "write-coil") answer = await client.writeCoil(a, v === 1);
            else throw new Error("unknown request " + kind);
            // A read of bits answers whole bytes of them: the ones asked for.
            const data = kind.startsWith("read-") ? answer.data.slice(0, v) : [];
            console.log(JSON.stringify({ data: data.map(Number) }));
        } catch (e) {
            console.log(JSON.stringify({ error: String(e.message), code: e.modbusCode || 0 }));
        }
    }
    client.close(() => {});
}

main().catch((e) => {
    console.log(JSON.stringify({ error: String(e.message), code: -1 }));
    process.exit(1);
});
