// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"

#include <functional>

// How the fixed operations (Byte_Read, Byte_Write, Bit_Set, Bit_Rst) tell the operator of a
// failure: each hands the outcome of its exchange, whatever it was, to a filter and then a
// failure with a message (see outcomeText) to the notice. The panel's notice is a modal box
// titled "系统提示!"; with no notice set, the message goes to standard error.
using FailureNotice = std::function<void(const Outcome& outcome)>;

// Sets the notice; returns the one set before. An empty notice restores the default.
FailureNotice setFailureNotice(FailureNotice notice);
bool hasFailureNotice();

// While a filter is set, it sees every outcome of the fixed operations and tells whether a
// failure among them is to be noticed: the panel's poll keeps a repeated port failure quiet
// this way. Returns the filter set before; an empty filter notices every failure.
using NoticeFilter = std::function<bool(const Outcome& outcome)>;
NoticeFilter setNoticeFilter(NoticeFilter filter);

// Hands `outcome` to the filter, then to the notice when it is a failure with a message
// that the filter lets through.
void noticeOutcome(const Outcome& outcome);
