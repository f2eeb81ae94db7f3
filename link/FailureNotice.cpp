// SPDX-License-Identifier: MIT
#include "link/FailureNotice.h"

#include "link/MessageTexts.h"

#include <cstdio>

namespace {

FailureNotice& notice() {
    static FailureNotice current;
    return current;
}

NoticeFilter& filter() {
    static NoticeFilter current;
    return current;
}

} // namespace

FailureNotice setFailureNotice(FailureNotice next) {
    FailureNotice previous = std::move(notice());
    notice() = std::move(next);
    return previous;
}

bool hasFailureNotice() {
    return static_cast<bool>(notice());
}

NoticeFilter setNoticeFilter(NoticeFilter next) {
    NoticeFilter previous = std::move(filter());
    filter() = std::move(next);
    return previous;
}

void noticeOutcome(const Outcome& outcome) {
    const bool noticed = !filter() || filter()(outcome);
    const std::string text = outcomeText(outcome);
    if (!noticed || text.empty()) {
        return;
    }
    if (notice()) {
        notice()(outcome);
        return;
    }
    std::fprintf(stderr, "%s %s\n", shownText(kMsgTitle).c_str(), text.c_str());
}
