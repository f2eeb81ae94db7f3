// SPDX-License-Identifier: MIT
#include "link/Acknowledgement.h"

#include "link/Frame.h"
#include "link/MessageTexts.h"
#include "platform/MessageBox.h"

std::string acknowledgementOf(const std::optional<std::string>& reply) {
    if (!reply) {
        return std::string();
    }
    if (!reply->empty() && reply->front() == kNak) {
        showCriticalMessage(shownText(kMsgTitle), shownText(kMsgRefused));
    }
    return ackText(*reply);
}
