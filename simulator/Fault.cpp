// SPDX-License-Identifier: MIT
#include "simulator/Fault.h"

namespace simulator {

namespace {

struct Named {
    Fault fault;
    std::string_view name;
};

constexpr Named kNames[] = {
    {Fault::None, "none"},         {Fault::Silence, "silence"},
    {Fault::Nak, "nak"},           {Fault::LowercaseData, "lowercase"},
    {Fault::NonHexData, "nonhex"}, {Fault::Split, "split"},
    {Fault::Trailing, "trailing"}, {Fault::Slow, "slow"},
    {Fault::Late, "late"},         {Fault::HangUp, "hangup"},
    {Fault::Noise, "noise"},       {Fault::BadChecksum, "checksum"},
    {Fault::Stream, "stream"},     {Fault::Pause, "pause"},
};

} // namespace

std::string_view faultName(Fault fault) {
    for (const auto& named : kNames) {
        if (named.fault == fault) {
            return named.name;
        }
    }
    return "?";
}

std::optional<Fault> faultFromName(std::string_view name) {
    for (const auto& named : kNames) {
        if (named.name == name) {
            return named.fault;
        }
    }
    return std::nullopt;
}

} // namespace simulator
