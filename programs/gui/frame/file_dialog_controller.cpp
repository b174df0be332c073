/*
 * Drives the file dialog over a working copy of dialog 32110. build fills the copy once, and a
 * controller constructed on it then keeps the current directory, the chosen filter and the last
 * listing. User actions end in relist or press_ok, which rewrite fields through change so the view
 * redraws each edited field. The controller holds references to the model, the request and the
 * view, so all three must outlive it, and start must run before the list shows anything. Once done
 * is set, later presses, choices and accepts are ignored, and result stays empty after Cancel.
 */
#include "gui/frame/file_dialog_controller.h"

namespace gui::frame {

std::unique_ptr<dialog> file_dialog_controller::build(const file_request& request) {
    // build_dialog gives nothing when the resource lacks the dialog, and build passes that on.
    std::unique_ptr<dialog> model = build_dialog(32110);
    if (!model) return nullptr;
    model->title = request.title;
    model->modal = true;
    if (field* ok = model->find(file_fields::ok)) ok->text = "OK";
    if (field* combo = model->find(file_fields::filter)) {
        // Descriptions go in the order parse_filter returns them, the same order the constructor
        // stores in filters_, so a combo index is a filters_ index.
        for (const auto& e : filedlg::parse_filter(request.filter)) combo->items.push_back(e.description);
        combo->selection = 0;
    }
    if (field* name = model->find(file_fields::name)) {
        const std::string& initial = request.initial;
        std::size_t slash = initial.rfind('/');
        // Only the part after the last slash goes in the name field; the directory part steers
        // start_directory in the constructor.
        name->text = slash == std::string::npos ? initial : initial.substr(slash + 1);
        // The programs keep their last choice: a path typed next replaces it.
        name->select_on_entry = true;
    }
    return model;
}

file_dialog_controller::file_dialog_controller(dialog& model, const file_request& request,
                                               file_dialog_view& view)
    : model_(model),
      request_(request),
      view_(view),
      filters_(filedlg::parse_filter(request.filter)),
      directory_(filedlg::start_directory(request.initial)) {}

template <class F>
void file_dialog_controller::change(int id, F&& how) {
    if (field* f = model_.find(id)) {
        how(*f);
        view_.field_changed(*f);
    }
}

void file_dialog_controller::start() { relist(); }

void file_dialog_controller::relist() {
    // choose_filter keeps chosen_filter_ in range, and parse_filter never returns an empty list,
    // so index 0 is valid.
    listed_ = filedlg::list_directory(directory_, filters_[chosen_filter_]);
    change(file_fields::directory, [&](field& f) { f.text = directory_; });
    change(file_fields::list, [&](field& f) {
        f.items.clear();
        // The trailing slash marks directories. Directories come before files, which choose_item
        // relies on, and a selection of -1 clears the highlight.
        for (const auto& dir : listed_.directories) f.items.push_back(dir + "/");
        for (const auto& file : listed_.files) f.items.push_back(file);
        f.selection = -1;
    });
}

void file_dialog_controller::press_ok() {
    const field* name = model_.find(file_fields::name);
    filedlg::ok_decision decision =
        filedlg::decide_ok(directory_, name ? name->text : std::string(), request_.flags);
    switch (decision.kind) {
    case filedlg::ok_decision::nothing:
        break;
    case filedlg::ok_decision::enter:
        directory_ = decision.path;
        // Clearing the name means a second OK press does nothing, instead of applying the old name
        // relative to the new directory.
        change(file_fields::name, [](field& f) { f.text.clear(); });
        relist();
        break;
    case filedlg::ok_decision::missing:
        // After the message the dialog stays open.
        view_.ask(0, 1, 1, filedlg::missing_text(decision.path), request_.title);
        break;
    case filedlg::ok_decision::confirm:
        // Declining leaves the dialog open; Yes falls through and accepts the path.
        if (!view_.ask(3, 2, 2, filedlg::replace_text(decision.path), request_.title)) break;
        [[fallthrough]];
    case filedlg::ok_decision::accept:
        result_ = decision.path;
        done_ = true;
        break;
    }
}

void file_dialog_controller::press(int button) {
    if (done_) return;
    if (button == file_fields::ok) press_ok();
    // Cancel ends the dialog with result_ left empty.
    if (button == file_fields::cancel) done_ = true;
    if (button == file_fields::up) {
        directory_ = filedlg::parent_directory(directory_);
        relist();
    }
}

void file_dialog_controller::choose_item(int index, bool double_click) {
    // With 2 directories and 3 files, index 1 is the second directory and index 3 is files[1]. A
    // single click on a directory does nothing. A click on a file copies its name, and a double
    // click also presses OK with all its checks.
    const int dirs = int(listed_.directories.size());
    if (done_ || index < 0) return;
    if (index < dirs) {
        if (double_click) {
            directory_ = filedlg::join(directory_, listed_.directories[std::size_t(index)]);
            relist();
        }
        return;
    }
    if (index - dirs < int(listed_.files.size())) {
        const std::string name = listed_.files[std::size_t(index - dirs)];
        change(file_fields::name, [&](field& f) { f.text = name; });
        if (double_click) press_ok();
    }
}

void file_dialog_controller::choose_filter(int index) {
    if (done_ || index < 0 || index >= int(filters_.size())) return;
    chosen_filter_ = std::size_t(index);
    relist();
}

void file_dialog_controller::accept(std::string_view path) {
    if (done_) return;
    // The path is normalised but skips decide_ok's checks for existence and replacement.
    result_ = filedlg::normalise(std::string(path));
    done_ = true;
}

}  // namespace gui::frame
