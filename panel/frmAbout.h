// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

// The About window: the program's title and version, the makers' details, a link to their
// web site, and a disclaimer. OK, Enter and Esc close it.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

public slots:
    void cmdOK_Click();
    void Label1_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_link = nullptr;
};
