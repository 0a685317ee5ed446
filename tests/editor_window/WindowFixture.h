/*
 * Gives each test a fresh editor window that uses the fixture's queued alert presenter and
 * recording process runner. SetUp installs both before building the window, then takes the preset
 * back end, preset bar and preset folder from it and creates that folder. TearDown destroys the
 * window before uninstalling them. The helpers save presets under the folder, read the shown name,
 * check whether files exist and queue menu choices for the headless frame.
 */
#pragma once
// One editor window per test in a private home (fresh preset folder and preferences), with scripted
// questions and a process runner that records instead of starting anything.

#include "EditorShot.h"
#include "tests/support/PrivateHome.h"

#include "editor/CFXGenericEditor.h"
#include "editor/CPresetBrowser.h"
#include "framework/presets/CSingleFXPresetInterface.h"
#include "platform/alerts/AlertPresenter.h"
#include "platform/process/ProcessRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::setAlertPresenter(&alerts);
        Platform::setProcessRunner(&runner);
        window = std::make_unique<EditorShot::EditorWindow>();
        ASSERT_NE(window->frame, nullptr);
        backEnd = window->editor->getPanel()->getPresetInterface();
        bar = window->editor->getPresetBar();
        folder = backEnd->getPresetFolder();
        // Trailing slashes are trimmed so that folder + "/" + relative has exactly one separator:
        // "p//" becomes "p", giving "p/a".
        while (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // The window goes first, while the fixture's presenter and runner are still installed.
        window.reset();
        Platform::setAlertPresenter(nullptr);
        Platform::setProcessRunner(nullptr);
    }
    // A preset file of the current state under folder/relative.fxPreset.
    void makePreset(const std::string& relative)
    {
        std::filesystem::create_directories(std::filesystem::path(folder + "/" + relative).parent_path());
        ASSERT_TRUE(backEnd->savePreset((folder + "/" + relative + ".fxPreset").c_str(), false));
    }
    std::string shownName() { return window->editor->getPanel()->getPresetName(); }
    bool exists(const std::string& relative) { return std::filesystem::exists(folder + "/" + relative); }
    // The choice is queued, so call this before the action that opens the menu.
    void choose(int menu, long index) { window->headless->queueMenuChoice({menu, index}); }

    // Declared first, so it is built before the other members and destroyed after them.
    TestSupport::PrivateHome home;
    Platform::QueuedAlertPresenter alerts;
    Platform::RecordingProcessRunner runner;
    std::unique_ptr<EditorShot::EditorWindow> window;
    Ambri::CSingleFXPresetInterface* backEnd = nullptr;
    CPresetBrowser* bar = nullptr;
    std::string folder;
};
