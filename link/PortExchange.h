#pragma once

#include "platform/MSComm.h"

#include <optional>
#include <string>

// One command exchange on `port`: opens it, sends `frame`, gathers reply characters in
// arrival order until at least `need` have come, and closes it again.
// Returns the reply (at least `need` characters; any beyond are kept). On failure returns
// nothing, after one modal message box titled "系统提示!": `message` when the read budget
// ran out before the reply was complete, or the port's own failure, naming the device, when
// it could not be opened or was lost during the exchange. The port is closed in every case.
std::optional<std::string> Port_Exchange(MSComm& port, const std::string& frame, std::size_t need,
                                         const std::string& message);
