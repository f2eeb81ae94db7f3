// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <optional>

class QWidget;

// An exchange blocks the window. A command to the controller that waited in the queue for
// long was aimed at a window that did not answer: the operator has since seen nothing happen
// and may have clicked again and again. Such a command is dropped when it is delivered,
// instead of being carried out long after. Only commands are: a click (or Space, Enter) on a
// widget marked as a command, and Enter in a command's editor. Typing, menus, other windows
// and window moves lose nothing, however long they waited. What waited less is carried out,
// however long the exchanges around it took, so that a slow line loses no click.
// The wait is measured by the event's own time stamp against this program's clock; the
// offset between the two clocks is learnt from the input that waited least.
// A release whose press went through is never dropped: a button pressed before an exchange
// and released during a long one is let up without a click, not left drawn pressed.
// Input made while a box is up goes to the box: the box is modal.
// Marks `widget` as one that commands the controller: its clicks, or for an editor its Enter,
// are dropped when stale.
void markAsCommand(QWidget* widget);

class StaleInputFilter : public QObject {
public:
    explicit StaleInputFilter(QObject* parent = nullptr);
    bool eventFilter(QObject* receiver, QEvent* event) override;

    // Input that waited longer than this is stale.
    static constexpr qint64 kStaleAfterMs = 1000;
    // The clock the window system's time stamps are read against: milliseconds of the
    // monotonic clock, which X11 and Wayland stamp their input with.
    static qint64 nowMs();

private:
    // How long the event waited, or nothing when it carries no time stamp.
    std::optional<qint64> waited(unsigned long timestamp);

    std::optional<qint64> m_offset;
};
