// The file dialog's behaviour over its working copy, driven as a backend
// drives it: listing, the filter, the list, Up, OK with its checks, Cancel.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "gui/frame/file_dialog_controller.h"
#include "gui/kit.h"
#include "test_resource.h"
#include "testing/scratch.h"

namespace {

using namespace gui::frame;
namespace ff = gui::frame::file_fields;

// Records what the dialog showed and asked; answers questions from a queue.
struct recording_view final : file_dialog_view {
    std::vector<int> changed;
    std::vector<std::string> asked;  // "buttons icon default|text"
    std::vector<bool> answers;
    void field_changed(field& f) override { changed.push_back(f.id); }
    bool ask(int buttons, int icon, int default_button, std::string_view text, std::string_view) override {
        asked.push_back(std::to_string(buttons) + " " + std::to_string(icon) + " " +
                        std::to_string(default_button) + "|" + std::string(text));
        if (answers.empty()) return false;
        bool yes = answers.front();
        answers.erase(answers.begin());
        return yes;
    }
};

class FileDialogController : public ::testing::Test {
protected:
    void SetUp() override {
        use_resource(gui::testing::resource);
        ::mkdir((dir + "/sub").c_str(), 0755);
        std::ofstream(dir + "/a.dat") << "a";
        std::ofstream(dir + "/b.txt") << "b";
    }
    // A dialog over the scratch folder, started.
    void open(int flags, const std::string& initial) {
        request = {"Dat files|*.dat|All files|*|", flags, initial, "Pick"};
        model = file_dialog_controller::build(request);
        ASSERT_TRUE(model);
        controller = std::make_unique<file_dialog_controller>(*model, request, view);
        controller->start();
    }
    std::vector<std::string> listed() const { return model->find(ff::list)->items; }
    std::string& name() { return model->find(ff::name)->text; }

    const testing_support::scratch_dir scratch{"gui_file_controller"};
    const std::string dir = scratch.str();
    file_request request;
    std::unique_ptr<dialog> model;
    recording_view view;
    std::unique_ptr<file_dialog_controller> controller;
};

TEST_F(FileDialogController, ListsFiltersAndMovesBetweenDirectories) {
    open(gui::filedlg::flag_must_exist, dir + "/a.dat");
    EXPECT_EQ(model->title, "Pick");
    EXPECT_EQ(name(), "a.dat");
    EXPECT_EQ(model->find(ff::filter)->items, (std::vector<std::string>{"Dat files", "All files"}));
    EXPECT_EQ(model->find(ff::directory)->text, dir);
    EXPECT_EQ(listed(), (std::vector<std::string>{"sub/", "a.dat"}));
    EXPECT_EQ(view.changed, (std::vector<int>{ff::directory, ff::list}));  // shown as it changed

    controller->choose_filter(1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"sub/", "a.dat", "b.txt"}));
    controller->choose_filter(7);  // no such filter: nothing
    EXPECT_EQ(listed().size(), 3u);

    controller->choose_item(0, false);  // a directory needs a double click
    EXPECT_EQ(controller->directory(), dir);
    controller->choose_item(0, true);
    EXPECT_EQ(controller->directory(), dir + "/sub");
    EXPECT_TRUE(listed().empty());
    controller->press(ff::up);
    EXPECT_EQ(controller->directory(), dir);

    controller->choose_item(2, false);  // a file: its name, nothing more
    EXPECT_EQ(name(), "b.txt");
    EXPECT_FALSE(controller->done());
    controller->choose_item(1, true);  // double click: chosen
    ASSERT_TRUE(controller->done());
    EXPECT_EQ(controller->result(), dir + "/a.dat");
    EXPECT_TRUE(view.asked.empty());
}

TEST_F(FileDialogController, OkChecksWhatTheNameLeadsTo) {
    struct row {
        const char* what;
        int flags;
        std::string typed;
        std::vector<bool> answers;
        bool done;
        std::string result;  // "" none
        std::size_t asked;
    };
    const std::string missing = dir + "/none.dat";
    const row rows[] = {
        {"blank name stays", 0, "   ", {}, false, "", 0},
        {"must exist, missing: said, stays", gui::filedlg::flag_must_exist, "none.dat", {}, false, "", 1},
        {"must exist, present", gui::filedlg::flag_must_exist, " a.dat ", {}, true, dir + "/a.dat", 0},
        {"save over a file: No stays", gui::filedlg::flag_save, "a.dat", {false}, false, "", 1},
        {"save a new file", gui::filedlg::flag_save, missing, {}, true, missing, 0},
        {"save over a file: Yes", gui::filedlg::flag_save, "a.dat", {true}, true, dir + "/a.dat", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        view = {};
        view.answers = r.answers;
        open(r.flags, dir + "/");
        name() = r.typed;
        controller->press(ff::ok);
        EXPECT_EQ(controller->done(), r.done);
        EXPECT_EQ(controller->result().value_or(""), r.result);
        EXPECT_EQ(view.asked.size(), r.asked);
    }
    ASSERT_EQ(view.asked.size(), 1u);
    EXPECT_EQ(view.asked.back(), "3 2 2|" + gui::filedlg::replace_text(dir + "/a.dat"));

    view = {};
    open(gui::filedlg::flag_must_exist, dir + "/");
    name() = "none.dat";
    controller->press(ff::ok);
    EXPECT_EQ(view.asked, (std::vector<std::string>{"0 1 1|" + gui::filedlg::missing_text(missing)}));

    name() = "sub";  // a directory is entered, the name cleared
    controller->press(ff::ok);
    EXPECT_FALSE(controller->done());
    EXPECT_EQ(controller->directory(), dir + "/sub");
    EXPECT_EQ(name(), "");

    controller->press(ff::cancel);
    EXPECT_TRUE(controller->done());
    EXPECT_FALSE(controller->result());
    controller->press(ff::ok);  // ended: nothing more happens
    EXPECT_FALSE(controller->result());
}

}  // namespace
