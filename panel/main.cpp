// lampbench: the operator panel on COM1.

#include "panel/DisplayCheck.h"
#include "panel/frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    exitQuietlyWithoutDisplay("lampbench");
    QApplication app(argc, argv);
    displayFound();
    frmMain panel;
    panel.show();
    return app.exec();
}
