// SPDX-License-Identifier: MIT
#include "link/Acknowledgement.h"

#include "link/Hex.h"

std::string ackText(const std::string& reply) {
    return reply.empty() ? std::string() : hexText(static_cast<unsigned char>(reply.front()));
}
