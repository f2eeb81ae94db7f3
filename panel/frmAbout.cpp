// SPDX-License-Identifier: MIT
#include "panel/frmAbout.h"

#include "Version.h"
#include "desktop/ShellOpen.h"
#include "panel/Captions.h"
#include "panel/Icons.h"
#include "panel/Pictures.h"
#include "panel/Placement.h"
#include "panel/Twips.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>

namespace {

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& at) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(at);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// The etched separator is two plain lines, a grey one over a white one.
void line(QWidget* parent, const QString& name, const QColor& colour, const QRect& at) {
    auto* l = new QFrame(parent);
    l->setObjectName(name);
    l->setGeometry(at);
    l->setAutoFillBackground(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, colour);
    l->setPalette(palette);
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(caption(kAboutCaption));
    setWindowIcon(aboutIcon());
    // A fixed dialog border with a close box and no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(px(5730), px(3555));

    auto* icon = label(this, QStringLiteral("picIcon"), QString(), twipsRect(240, 240, 540, 540));
    icon->setPixmap(sharpPicture(QStringLiteral(":/pictures/program32.png")));
    icon->setAlignment(Qt::AlignCenter);

    label(this, QStringLiteral("lblTitle"), caption(kAboutTitle), twipsRect(1050, 240, 3885, 270));
    label(this, QStringLiteral("lblVersion"), caption(kVersionLabel) + QLatin1String(kVersion),
          twipsRect(1050, 630, 3885, 225));
    // Small lines set close, so that the web address is the line beside the link label.
    QStringList items;
    for (const char* item : kAboutDescription) {
        items << caption(item).toHtmlEscaped();
    }
    auto* description = label(this, QStringLiteral("lblDescription"),
                              QStringLiteral("<p style=\"line-height:90%; margin:0\">%1</p>")
                                  .arg(items.join(QStringLiteral("<br>"))),
                              twipsRect(1050, 1050, 3885, 1275));
    description->setTextFormat(Qt::RichText);
    QFont small = description->font();
    small.setPointSize(9);
    description->setFont(small);

    auto* link = label(this, QStringLiteral("Label1"), caption(kLinkCaption),
                       twipsRect(2625, 1420, 435, 225));
    QFont underlined = link->font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    QPalette blue = link->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    link->setPalette(blue);
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
    m_link = link;

    line(this, QStringLiteral("Line1(1)"), QColor(128, 128, 128),
         QRect(px(90), px(2445), px(5654) - px(90), 1));
    line(this, QStringLiteral("Line1(0)"), Qt::white,
         QRect(px(105), px(2460), px(5654) - px(105), 2));

    auto* disclaimer = label(this, QStringLiteral("lblDisclaimer"), caption(kDisclaimer),
                             twipsRect(240, 2625, 3630, 585));
    disclaimer->setWordWrap(true);

    auto* ok = new QPushButton(caption(kOkCaption), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(twipsRect(4125, 2625, 1500, 345));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    // Esc rejects the dialog, which closes it as OK does: the button is the cancel button too.

    centreOnScreen(this);
}

void frmAbout::cmdOK_Click() {
    accept();
}

void frmAbout::Label1_Click() {
    shellOpen(this, QUrl(QString::fromLatin1(kWebAddress)));
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_link && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label1_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
