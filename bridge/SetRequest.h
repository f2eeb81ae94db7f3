// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/LinePoller.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The write that `payload`, which came in on `<device>/set`, asks of `target`, a value as
// pointWrite takes it: for a bit true, false, 1 or 0; for a word a number of its type
// (decimal, or 0x and hex digits; a hex point's digits are hex, as it publishes them);
// either bare or as {"value": ...}, where a JSON number is a number and -0.0 keeps its
// sign. Nothing, with `why` set, for any other payload.
std::optional<LineWrite> writeRequest(const Writable& target, const QByteArray& payload,
                                      QString* why);

// The message of `<device>/error`: {"error":"…","payload":"…","ts":"…"}, the payload cut
// to its first 64 bytes.
QByteArray errorMessage(const QString& error, const QByteArray& payload);
