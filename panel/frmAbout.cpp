// SPDX-License-Identifier: MIT
#include "panel/frmAbout.h"

#include "Version.h"
#include "desktop/Icons.h"
#include "desktop/ShellOpen.h"
#include "panel/Captions.h"
#include "panel/Pictures.h"
#include "panel/Placement.h"
#include "panel/Twips.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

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

// The link's place: right after the web address (the item of `items` that is its host), on
// the address's baseline, as the description's font sets its lines. A fixed place would
// land on another line wherever the font's lines are taller or shorter.
QRect besideTheAddress(const QLabel* description, const QStringList& items, const QLabel* link) {
    const QString address = QUrl(QString::fromLatin1(kWebAddress)).host();
    const qsizetype item = items.indexOf(address.toHtmlEscaped());
    QTextDocument document;
    document.setDocumentMargin(0); // as a label lays out its rich text
    document.setDefaultFont(description->font());
    document.setHtml(description->text());
    document.setTextWidth(description->width());
    document.size(); // lays the text out
    const QTextBlock block = document.firstBlock();
    const QTextLayout* layout = block.layout();
    // One block: the items are joined by line breaks, one character each.
    qsizetype start = 0;
    for (qsizetype i = 0; i < item; ++i) {
        start += items[i].size() + 1;
    }
    const QTextLine line = layout->lineForTextPosition(int(start));
    const QFontMetrics metrics(link->font());
    const QSize size(std::max(metrics.horizontalAdvance(link->text()), px(435)),
                     std::max(metrics.height(), px(225)));
    if (item < 0 || !line.isValid()) {
        return QRect(description->geometry().topLeft(), size);
    }
    const QPointF origin = layout->position() + description->geometry().topLeft();
    const qreal end = line.cursorToX(int(start + address.size()));
    const qreal baseline = line.y() + line.ascent();
    return QRect(QPoint(int(std::ceil(origin.x() + end)) + 1,
                        int(std::round(origin.y() + baseline)) - metrics.ascent()),
                 size);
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

    auto* link = label(this, QStringLiteral("Label1"), caption(kLinkCaption), QRect());
    // The size of the description's lines, which it stands among.
    QFont underlined = description->font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    link->setGeometry(besideTheAddress(description, items, link));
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
