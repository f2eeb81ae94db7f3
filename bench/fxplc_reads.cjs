// SPDX-License-Identifier: MIT
// COUNT reads of the byte of Y0-Y7 through npm's node-fxplc on one open port, after one read
// not counted: the comparison for exchange_bench's reads through the link. Prints the mean.
//   NODE_PATH=build/bench/node_modules node bench/fxplc_reads.cjs PTY COUNT
const { FXPLCClient, TransportSerial } = require('node-fxplc');

(async () => {
    const count = Number(process.argv[3]);
    const transport = new TransportSerial({ path: process.argv[2], baudRate: 9600, timeout: 3000 });
    const plc = new FXPLCClient(transport);
    await plc.readBit('Y0');
    const start = process.hrtime.bigint();
    for (let i = 0; i < count; ++i) {
        await plc.readBit('Y0');
    }
    const ms = Number(process.hrtime.bigint() - start) / 1e6 / count;
    console.log(`mean ${ms.toFixed(3)} ms`);
    plc.close();
    process.exit(0);
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
