#include <gtest/gtest.h>

#include <QApplication>

// Every test program gets one QApplication, so dialog tests can drive real widgets on the offscreen
// platform; tests of plain logic simply never touch it.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
