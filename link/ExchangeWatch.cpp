// SPDX-License-Identifier: MIT
#include "link/ExchangeWatch.h"

#include <utility>

namespace {

ExchangeWatch& currentWatch() {
    thread_local ExchangeWatch watch;
    return watch;
}

} // namespace

ExchangeWatch setExchangeWatch(ExchangeWatch watch) {
    return std::exchange(currentWatch(), std::move(watch));
}

void watchExchange(const Outcome& outcome, std::chrono::microseconds took) {
    if (const ExchangeWatch& watch = currentWatch()) {
        watch(outcome, took);
    }
}
