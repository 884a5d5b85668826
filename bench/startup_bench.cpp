// Start-up to the main dialog on screen with a settings file of many accounts, beside a plain Qt combo
// box filled with the same names one by one (addItem) in a window of its own, in the same run. Both read
// OV.ini themselves, so the file's reading is in both figures; ours also builds the rest of its dialog.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/login_dialog.h"
#include "fakes/fake_services.h"
#include "framework/dialog_test_access.h"
#include "settings_file.h"
#include "support/temp_dir.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double Since(SteadyClock::time_point from) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - from).count();
}

// Lets the previous run's windows go and the machine catch its breath before the next one.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

// Shown and exposed, with its first paint done.
bool WaitVisible(QWidget* window) {
    bool exposed = QTest::qWaitForWindowExposed(window, 10000);
    QApplication::processEvents();
    return exposed;
}

double OursOnce(platform::Services& services) {
    auto began = SteadyClock::now();
    auto dialog = std::make_unique<app::LoginDialog>(nullptr, services);
    if (!dialog->Create() || !WaitVisible(framework::WindowOf(*dialog))) {
        return -1;
    }
    double took = Since(began);
    dialog.reset();
    return took;
}

double PlainOnce() {
    auto began = SteadyClock::now();
    std::ifstream in("OV.ini", std::ios::binary);
    std::string line;
    for (int i = 0; i < 5 && std::getline(in, line);) {
        ++i;
    }
    auto window = std::make_unique<QDialog>();
    window->resize(400, 300);
    auto* combo = new QComboBox(window.get());
    combo->setGeometry(20, 20, 200, 24);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        combo->addItem(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }
    window->show();
    if (!WaitVisible(window.get())) {
        return -1;
    }
    double took = Since(began);
    window.reset();
    return took;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Row {
    const char* file;
    int accounts;
    bool sorted;
};

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    bool headless = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    testsupport::ScopedTempDir folder;  // the current folder: OV.ini here, no last-used file
    fakes::FakeServices fakes;          // start-up reaches none of them with no last-used file
    platform::Services services = fakes.services();

    // The empty file first: what the two windows cost without a list is taken off for the fill's own ratio.
    const std::vector<Row> rows{{"no accounts", 0, false},
                                {"in no order", 1000, false},
                                {"in no order", 10000, false},
                                {"sorted, as SETTINGS writes it", 10000, true}};
    std::printf("Start-up to the dialog visible (%s), median of %d runs\n\n",
                headless ? "offscreen" : "on the display", runs);
    std::printf(
        "| accounts | OV.ini | ours ms | plain QComboBox ms | ours / plain | fill only, ours / plain |\n");
    std::printf("|---:|---|---:|---:|---:|---:|\n");
    double oursEmpty = 0, plainEmpty = 0;
    for (const Row& row : rows) {
        bench::WriteSettingsFile(bench::MakeAccounts(row.accounts), row.sorted);
        OursOnce(services);  // warm: fonts, styles and the file in the page cache
        PlainOnce();
        Settle();
        std::vector<double> ours, plain;
        for (int run = 0; run < runs; ++run) {
            // Alternated, so a slow moment of the machine falls on both alike.
            bool oursFirst = run % 2 == 0;
            for (int turn = 0; turn < 2; ++turn) {
                bool isOurs = (turn == 0) == oursFirst;
                double took = isOurs ? OursOnce(services) : PlainOnce();
                if (took < 0) {
                    std::fprintf(stderr, "a window did not come up\n");
                    return 1;
                }
                (isOurs ? ours : plain).push_back(took);
                Settle();
            }
        }
        double o = Median(ours), p = Median(plain);
        if (row.accounts == 0) {
            oursEmpty = o, plainEmpty = p;
            std::printf("| 0 | %s | %.1f | %.1f | %.2f | – |\n", row.file, o, p, o / p);
        } else {
            std::printf("| %d | %s | %.1f | %.1f | %.2f | %.2f |\n", row.accounts, row.file, o, p, o / p,
                        (o - oursEmpty) / (p - plainEmpty));
        }
        std::fflush(stdout);
    }
    return 0;
}
