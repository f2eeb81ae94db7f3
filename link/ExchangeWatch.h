// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"

#include <chrono>
#include <functional>

// What sees every exchange on the line as it ends: its outcome and how long it took, from
// the port's opening to its closing. A program sets one watch (its count of the line's
// health) and reads everything else off that; the link itself keeps nothing. Each thread
// has a watch of its own, which sees the exchanges made on that thread: a program that polls
// each line on a thread of its own counts each line apart, with no lock.
using ExchangeWatch = std::function<void(const Outcome& outcome, std::chrono::microseconds took)>;

// Sets the calling thread's watch; returns the one set before. An empty watch sees nothing.
ExchangeWatch setExchangeWatch(ExchangeWatch watch);

// Hands one exchange to the watch, when one is set.
void watchExchange(const Outcome& outcome, std::chrono::microseconds took);
