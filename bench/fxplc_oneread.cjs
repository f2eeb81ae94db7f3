// SPDX-License-Identifier: MIT
// One read of D100 through npm's node-fxplc, as a one-shot process: the comparison for
// oneread_bench (bench/ratios.sh installs the package into build/bench/).
//   NODE_PATH=build/bench/node_modules node bench/fxplc_oneread.cjs PTY
const { FXPLCClient, TransportSerial } = require('node-fxplc');

(async () => {
    const transport = new TransportSerial({ path: process.argv[2], baudRate: 9600, timeout: 3000 });
    const plc = new FXPLCClient(transport);
    const value = await plc.readInt('D100');
    console.log(`D100 = ${value}`);
    plc.close();
    // Its operation's time-out stays armed after the answer; a one-shot script ends here.
    process.exit(0);
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
