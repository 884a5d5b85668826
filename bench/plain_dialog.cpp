// The plain Qt program window_bench starts beside ORVELIN: a bare dialog with one combo box filled one by
// one with the account names of the OV.ini in the current folder.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::ifstream in("OV.ini", std::ios::binary);
    std::string line;
    for (int i = 0; i < 5 && std::getline(in, line);) {
        ++i;  // the settings before the accounts
    }
    QDialog window;
    window.resize(400, 300);
    auto* combo = new QComboBox(&window);
    combo->setGeometry(20, 20, 200, 24);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        combo->addItem(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }
    window.show();
    return app.exec();
}
