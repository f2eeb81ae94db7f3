// SPDX-License-Identifier: MIT
#pragma once

namespace simulator {

// Control characters of the programming port, as the controller uses them. The controller's
// side keeps its own constants and checksum rather than the panel's, so that a fault in the
// panel's frames is caught by its peer instead of mirrored.
inline constexpr char kStx = '\x02';
inline constexpr char kEtx = '\x03';
inline constexpr char kEnq = '\x05';
inline constexpr char kAck = '\x06';
inline constexpr char kNak = '\x15';

} // namespace simulator
