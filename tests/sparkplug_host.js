// SPDX-License-Identifier: MIT
// A Sparkplug B host on npm's sparkplug-payload and mqtt: subscribes to a group on the
// broker at the loopback port given and checks what a primary host checks of every edge
// node: a BIRTH before any DATA or DEATH, seq 0 in the NBIRTH and one more in each message
// after (round after 255), the NDEATH's bdSeq that of the NBIRTH, DDATA aliases and
// datatypes as the device's DBIRTH gave them, nothing retained, the NDEATH at QoS 1 and
// the rest at QoS 0. Prints one JSON line a message:
//   {"kind":"DBIRTH","node":"bench","device":"fx3u","seq":1,"bdSeq":null,
//    "metrics":[{"name":"D100","alias":12,"type":"Int16","value":1234,"timestamp":...}]}
// and {"problem":"..."} for a check that fails, {"ready":true} once subscribed (again after
// each reconnection). Takes one
// JSON line a command on standard input:
//   {"cmd":"NCMD","node":"bench","metrics":[{"name":"Node Control/Rebirth","type":"Boolean","value":true}]}
//   {"cmd":"DCMD","node":"bench","device":"fx3u","metrics":[...],"retain":true}
//   {"state":true|false,"host":"scada"}    (the host's retained STATE: {"publishing":"STATE"}
//                                           before it goes out, {"published":"STATE"} once
//                                           the broker has it)
//   node sparkplug_host.js PORT GROUP [USERNAME PASSWORD]
"use strict";
const mqtt = require("mqtt");
const sparkplug = require("sparkplug-payload").get("spBv1.0");
const readline = require("readline");

const [port, group, username, password] = process.argv.slice(2);
const client = mqtt.connect(`mqtt://127.0.0.1:${port}`,
    { clientId: `host-${process.pid}`, username, password });
const nodes = new Map(); // node id: {born, seq, bdSeq, aliases: device -> Map(alias -> metric)}

function number(v) {
    if (v !== null && typeof v === "object" && typeof v.toNumber === "function") return v.toNumber();
    return v;
}

function say(object) {
    process.stdout.write(JSON.stringify(object) + "\n");
}

function problem(text) {
    say({ problem: text });
}

function check(kind, nodeId, deviceId, payload) {
    const seq = payload.seq === undefined ? null : number(payload.seq);
    let node = nodes.get(nodeId);
    if (kind === "NBIRTH") {
        const bd = payload.metrics.find((m) => m.name === "bdSeq");
        if (seq !== 0) problem(`NBIRTH of ${nodeId} with seq ${seq}`);
        if (!bd) problem(`NBIRTH of ${nodeId} without bdSeq`);
        node = { born: true, seq: 0, bdSeq: bd ? number(bd.value) : null, aliases: new Map() };
        nodes.set(nodeId, node);
        node.aliases.set("", new Map(payload.metrics.filter((m) => m.alias !== undefined)
            .map((m) => [number(m.alias), m])));
        return;
    }
    if (kind === "NDEATH") {
        const bd = payload.metrics.find((m) => m.name === "bdSeq");
        if (!node || !node.born) {
            if (!rejoined) problem(`NDEATH of ${nodeId} without a birth`);
        }
        else if (!bd || number(bd.value) !== node.bdSeq)
            problem(`NDEATH of ${nodeId} with bdSeq ${bd && number(bd.value)}, not ${node.bdSeq}`);
        if (node) node.born = false;
        return;
    }
    if (!node || !node.born) {
        if (rejoined) say({ unborn: nodeId });
        else problem(`${kind} of ${nodeId} before its NBIRTH`);
        return;
    }
    if (seq !== (node.seq + 1) % 256) problem(`${kind} of ${nodeId} with seq ${seq} after ${node.seq}`);
    node.seq = seq;
    const key = deviceId || "";
    if (kind === "DBIRTH") {
        node.aliases.set(key, new Map(payload.metrics.filter((m) => m.alias !== undefined)
            .map((m) => [number(m.alias), m])));
        return;
    }
    const known = node.aliases.get(key);
    if (!known) {
        problem(`${kind} of ${nodeId}/${key} before its BIRTH`);
        return;
    }
    if (kind === "DDEATH") {
        node.aliases.delete(key);
        return;
    }
    for (const m of payload.metrics) {
        const born = known.get(number(m.alias));
        if (!born) problem(`${kind} of ${nodeId}/${key}: alias ${number(m.alias)} not born`);
        else {
            m.name = born.name;
            if (m.type !== born.type) problem(`${kind} ${born.name}: ${m.type}, born ${born.type}`);
        }
    }
}

let connections = 0;
// A host that connects again has missed what came in between: it forgets every node, and
// what comes from one before its next NBIRTH is no fault of the node's (the host asks for a
// rebirth).
let rejoined = false;

client.on("connect", () => {
    if (connections++ > 0) {
        nodes.clear();
        rejoined = true;
    }
    client.subscribe(`spBv1.0/${group}/#`, { qos: 1 }, () => say({ ready: true }));
});

client.on("message", (topic, message, packet) => {
    const levels = topic.split("/");
    const [, , kind, nodeId, deviceId] = levels;
    if (kind === "NCMD" || kind === "DCMD") return;
    // An edge node's messages are never retained; its NDEATH goes at QoS 1, the rest at 0.
    if (packet.retain) problem(`${topic} retained`);
    if (packet.qos !== (kind === "NDEATH" ? 1 : 0)) problem(`${topic} at QoS ${packet.qos}`);
    let payload;
    try {
        payload = sparkplug.decodePayload(message);
    } catch (e) {
        problem(`${topic}: not a Sparkplug B payload: ${e.message}`);
        return;
    }
    payload.metrics = payload.metrics || [];
    check(kind, nodeId, deviceId, payload);
    const bd = payload.metrics.find((m) => m.name === "bdSeq");
    say({
        kind, node: nodeId, device: deviceId || null,
        seq: payload.seq === undefined ? null : number(payload.seq),
        bdSeq: bd ? number(bd.value) : null,
        timestamp: number(payload.timestamp),
        metrics: payload.metrics.map((m) => ({
            name: m.name === undefined ? null : m.name,
            alias: m.alias === undefined ? null : number(m.alias),
            type: m.type,
            value: m.value === undefined ? null : number(m.value),
            timestamp: m.timestamp === undefined ? null : number(m.timestamp),
        })),
    });
});

readline.createInterface({ input: process.stdin }).on("line", (line) => {
    const c = JSON.parse(line);
    if (c.state !== undefined) {
        // Said before the message goes out: anything the host gets after it comes later in
        // what it says, whereas the broker's acknowledgement may come after a birth the
        // message brought about.
        say({ publishing: "STATE", online: c.state });
        client.publish(`spBv1.0/STATE/${c.host}`,
            JSON.stringify({ online: c.state, timestamp: Date.now() }),
            { qos: 1, retain: true }, () => say({ published: "STATE", online: c.state }));
        return;
    }
    const topic = `spBv1.0/${group}/${c.cmd}/${c.node}` + (c.device ? `/${c.device}` : "");
    const payload = sparkplug.encodePayload({ timestamp: Date.now(), metrics: c.metrics });
    client.publish(topic, payload, { qos: 1, retain: !!c.retain }, () => say({ published: c.cmd }));
});
