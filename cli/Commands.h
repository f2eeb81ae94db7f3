// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliRequest.h"
#include "platform/MSComm.h"

#include <QStringList>

// The link's message boxes, taken as text while it lives: a program without a display
// reports them on standard error.
class LinkMessages {
public:
    LinkMessages();
    ~LinkMessages();
    LinkMessages(const LinkMessages&) = delete;
    LinkMessages& operator=(const LinkMessages&) = delete;

    // The messages since the previous call.
    QStringList take();

private:
    QStringList m_texts;
};

// Writes "lampbench-cli: TEXT" on standard error.
void reportFailure(const QString& text);

// Runs a read, write, on or off on `port` and prints its result. Returns the exit status:
// 0 when it was carried out; 1 when the controller or the port failed, after the link's
// message (or ours, for a reply that held no valid data) on standard error and no result.
int runCommand(const CliRequest& request, MSComm& port);
