// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The lines lampbench-cli prints for its results, for people or, with --json, for scripts:
// one result a line either way.

// A byte read: "Y0-Y7 = A5 (10100101)", or {"device":"Y0-Y7","address":"00A0","value":165,
// "hex":"A5","bits":"10100101"}. `time`, when not empty, goes first.
QString byteLine(const QString& label, const QString& address, int value, bool json,
                 const QString& time = QString());

// A write or force carried out: "ok", or {"command":"write","device":...,"result":"ok"}.
QString doneLine(const QString& command, const QString& device, const QString& address, bool json);
