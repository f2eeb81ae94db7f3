// lampbench: the operator panel on COM1.

#include "panel/frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    frmMain panel;
    panel.show();
    return app.exec();
}
