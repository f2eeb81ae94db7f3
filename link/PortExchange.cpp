#include "link/PortExchange.h"

#include "link/MessageTexts.h"
#include "link/ReadBudget.h"
#include "platform/MessageBox.h"

namespace {

std::optional<std::string> fail(MSComm& port, const std::string& message) {
    // Closed before the box goes up: a port left open after a failure could not be opened
    // by the next exchange.
    port.setPortOpen(false);
    showCriticalMessage(kMsgTitle, message);
    return std::nullopt;
}

std::string failureTextOf(const MSComm& port) {
    return portFailureText(port.failure(), port.device().toStdString());
}

} // namespace

std::optional<std::string> Port_Exchange(MSComm& port, const std::string& frame, std::size_t need,
                                         const std::string& message) {
    if (!port.setPortOpen(true)) {
        return fail(port, failureTextOf(port));
    }
    port.setOutput(frame);

    // The frame is STX, payload and two checksum characters.
    ReadBudget budget(frame.size() >= 3 ? frame.size() - 3 : 0);
    std::string reply;
    while (reply.size() < need) {
        const int reads = port.waitInput(budget.remaining());
        if (reads < 0) {
            // Taken while the port is still open: it names the device that went away.
            const std::string text = failureTextOf(port);
            return fail(port, text);
        }
        reply += port.Input();
        if (!budget.spend(reads)) {
            return fail(port, message);
        }
    }
    port.setPortOpen(false);
    return reply;
}
