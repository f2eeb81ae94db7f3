// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// A choice or a number box changes only by the operator's hand on it (a click, a key): the
// mouse wheel turned over it, on its way down a list or a table, scrolls what holds it and
// changes nothing. Applies to `widget` from now on.
void refuseWheel(QWidget* widget);
