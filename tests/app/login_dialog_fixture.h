#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/login_dialog.h"
#include "fakes/fake_services.h"
#include "res/resource.h"
#include "support/dialog_driver.h"
#include "support/temp_dir.h"

// A main dialog in a fresh current folder, with the fake platform. Files are laid out before Open().
class LoginDialogTest : public ::testing::Test {
protected:
    void Open() {
        dialog = std::make_unique<app::LoginDialog>(nullptr, services);
        ASSERT_TRUE(dialog->Create());
        testsupport::Activate(*dialog);
    }
    void Write(const std::string& name, const std::string& bytes) {
        testsupport::WriteBytes(dir.path() / name, bytes);
    }
    std::string Read(const std::string& name) { return testsupport::ReadBytes(dir.path() / name); }
    bool Exists(const std::string& name) { return std::filesystem::exists(dir.path() / name); }

    std::vector<std::string> Items(framework::ComboBox& combo) {
        std::vector<std::string> items;
        for (int i = 0; i < combo.GetCount(); ++i) {
            items.push_back(combo.GetLBText(i));
        }
        return items;
    }
    // Opens the username list with the keyboard, moves down `downs` items and picks with Enter.
    void PickAccount(int downs) {
        dialog->m_cbUsername.SetFocus();
        testsupport::PressKey(*dialog, Qt::Key_Down, Qt::AltModifier);
        for (int i = 0; i < downs; ++i) {
            testsupport::PressKey(*dialog, Qt::Key_Down);
        }
        testsupport::PressKey(*dialog, Qt::Key_Return);
        testsupport::Settle();
    }
    void Click(int id) { QTest::mouseClick(framework::ControlOf(*dialog, id), Qt::LeftButton); }

    testsupport::ScopedTempDir dir;
    fakes::FakeServices fakes;
    platform::Services services = fakes.services();
    std::unique_ptr<app::LoginDialog> dialog;
};
