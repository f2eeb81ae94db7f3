// SPDX-License-Identifier: MIT
#pragma once

// How many file descriptors this process has open.
int openDescriptors();
