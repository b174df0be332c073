// The file dialog's behaviour over its working copy (dialog 32110): what a
// press of OK, Cancel or Up, a choice in the list and a change of filter do
// to the fields, and when the dialog ends with which path. Both backends
// drive it: the X backend from its widgets' callbacks, the headless one from
// the script; each shows the fields and asks the questions its own way.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/frame/file_dialog.h"
#include "gui/frame/kit_state.h"

namespace gui::frame {

// The fields of dialog 32110 the controller uses.
namespace file_fields {
inline constexpr int ok = 1, cancel = 2, list = 1001, name = 1002, filter = 1003, directory = 1008,
                     up = 32103;
}

// How the dialog is shown and what it asks the user.
class file_dialog_view {
public:
    virtual ~file_dialog_view() = default;
    // A field's content changed: the display shows it again.
    virtual void field_changed(field& f) = 0;
    // A modal message box as wmessagebox; true for OK/Yes.
    virtual bool ask(int buttons, int icon, int default_button, std::string_view text,
                     std::string_view title) = 0;
};

class file_dialog_controller {
public:
    // The working copy for a request: the title, an OK button, the filters
    // in the combo box and the caller's file name in the name field, selected
    // whenever the keyboard brings the focus there; nothing when the resource
    // lacks the dialog.
    static std::unique_ptr<dialog> build(const file_request& request);

    file_dialog_controller(dialog& model, const file_request& request, file_dialog_view& view);

    // The first listing, once the view shows the dialog.
    void start();
    void press(int button);  // ok, cancel, up; others do nothing
    // index: 0-based item of the list (directories first, then files).
    void choose_item(int index, bool double_click);
    void choose_filter(int index);
    // The dialog ends with this path as the user's choice, without the
    // checks an OK press makes: a test script states what the user ended
    // with, the dialog's own way there is tested on the controller.
    void accept(std::string_view path);

    bool done() const { return done_; }
    // The chosen full path, nothing for Cancel.
    const std::optional<std::string>& result() const { return result_; }
    const std::string& directory() const { return directory_; }

private:
    template <class F>
    void change(int id, F&& how);
    void relist();
    void press_ok();

    dialog& model_;
    const file_request& request_;
    file_dialog_view& view_;
    std::vector<filedlg::filter_entry> filters_;
    std::size_t chosen_filter_ = 0;
    std::string directory_;
    filedlg::listing listed_;
    std::optional<std::string> result_;
    bool done_ = false;
};

}  // namespace gui::frame
