#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/dialog_ids.h"
#include "framework/system_menu.h"

namespace platform {
class MessageBox;
}

namespace framework {

class DataExchange;
struct DialogAccess;

// An icon resource as a handle; zero is no icon.
struct IconHandle {
    int resourceId = 0;
    explicit operator bool() const { return resourceId != 0; }
    bool operator==(const IconHandle&) const = default;
};
IconHandle LoadIcon(int resourceId);

struct ClientRect {
    int width = 0;
    int height = 0;
};

// A dialog built from a dialog template. Commands from its controls go through a message map: handlers
// registered per control id, with the OK and Cancel commands falling back to OnOK and OnCancel. Every
// handler runs through one dispatcher, which reports a file error that escapes it and stops there.
class Dialog {
public:
    Dialog(int templateId, Dialog* parent);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the dialog until EndDialog; returns the result given to it, or -1 when it could not be built.
    int DoModal();
    // Builds and shows the dialog without a modal loop of its own; the caller's loop drives it.
    bool Create();
    void DestroyWindow();
    void EndDialog(int result);
    bool IsWindowVisible() const;
    int ModalResult() const;

    // True: controls to members (with validation); false: members to controls.
    bool UpdateData(bool saveAndValidate = true);

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(DataExchange& dx);
    virtual void OnSysCommand(uint32_t id, intptr_t param);
    virtual void OnPaint();
    virtual IconHandle OnQueryDragIcon();

    SystemMenu* GetSystemMenu(bool revert);
    // Runs handler from the event loop, once the window is up and the events queued before it are done,
    // through the dispatcher as a command is; dropped when the window is gone by then.
    void PostCommand(std::function<void()> handler);
    void SetIcon(IconHandle icon, bool big);
    IconHandle GetIcon(bool big) const;
    bool IsIconic() const;
    ClientRect GetClientRect() const;
    int TemplateId() const;
    Dialog* parent() const;
    // What a screen reader says of a control after its name, for one whose effect its caption leaves
    // unsaid. Does nothing before the window is made.
    void DescribeControl(int id, const std::string& description);

    // The service that shows this dialog's messages; by default the owner's, else the toolkit's own.
    void SetMessageBox(platform::MessageBox& messageBox);
    platform::MessageBox& messageBox() const;

    // Test hook: called inside every dialog's modal loop, once it runs, so a test can drive the dialog
    // (and the dialogs it opens) and end it. An empty function removes the hook.
    static void SetModalHook(std::function<void(Dialog&)> hook);

protected:
    template <class D>
    void MapClicked(int id, void (D::*handler)()) {
        MapCommand(id, [this, handler] { (static_cast<D*>(this)->*handler)(); });
    }
    template <class D>
    void MapCloseUp(int id, void (D::*handler)()) {
        MapComboCloseUp(id, [this, handler] { (static_cast<D*>(this)->*handler)(); });
    }
    // The player chose an item of the combo box: in its list, or with the arrow keys in the closed box.
    template <class D>
    void MapSelChange(int id, void (D::*handler)()) {
        MapComboSelChange(id, [this, handler] { (static_cast<D*>(this)->*handler)(); });
    }
    // The player changed the text of the combo box's field.
    template <class D>
    void MapEditChange(int id, void (D::*handler)()) {
        MapComboEditChange(id, [this, handler] { (static_cast<D*>(this)->*handler)(); });
    }
    // The player asked for an item of the combo box's list to go (Shift+Delete in the dropped list); the
    // handler gets the item's index and decides. The list has closed up by then.
    template <class D>
    void MapDeleteItem(int id, void (D::*handler)(int)) {
        MapComboDeleteItem(id, [this, handler](int index) { (static_cast<D*>(this)->*handler)(index); });
    }
    void MapCommand(int id, std::function<void()> handler);
    void MapComboCloseUp(int id, std::function<void()> handler);
    void MapComboSelChange(int id, std::function<void()> handler);
    void MapComboEditChange(int id, std::function<void()> handler);
    void MapComboDeleteItem(int id, std::function<void(int)> handler);

public:
    struct Impl;  // the toolkit side, opaque outside the framework

private:
    friend struct DialogAccess;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace framework
