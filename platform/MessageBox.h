// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

// Shows a modal message box with the critical icon, `title`, `text` and a single OK button,
// and returns once the user has dismissed it. Texts are UTF-8.
void showCriticalMessage(const std::string& title, const std::string& text);

// While a handler is set, showCriticalMessage hands its title and text to it instead of showing
// a box: the seam for programs that answer the boxes themselves. Returns the handler set
// before; an empty handler shows boxes again.
using MessageHandler = std::function<void(const std::string& title, const std::string& text)>;
MessageHandler setMessageHandler(MessageHandler handler);
