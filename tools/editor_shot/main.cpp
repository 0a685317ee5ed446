// Opens the whole editor on the headless frame and writes the presented pixels to a PNG.
//
//   editor_shot <out.png> [--factory-presets] [--preset <index>] [--sequencer <seconds>] [--system-page]
//               [--preset-menu] [--click <x>,<y>]...
//
// --factory-presets writes the factory presets into the preset folder (answering the question with "Ok");
// --preset loads a preset of the preset list through the preset bar's back end; --sequencer switches the
// step sequencer on and plays that many seconds with a running transport; --system-page presses the gear;
// --preset-menu opens the preset menu and draws it with the sub-menu of the current preset (the headless
// menu answers nothing); --click injects a left click at a window position. Options run in the order given.

#include "EditorShot.h"

#include "editor/CFXGenericEditor.h"
#include "editor/CPresetBrowser.h"
#include "gui/controls/Ambri_ActionButton.h"
#include "effect/CFXVorlane.h"
#include "effect/VorlaneParams.h"
#include "framework/presets/CSingleFXPresetInterface.h"
#include "platform/alerts/AlertPresenter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_shot <out.png> [--factory-presets] [--preset N] [--sequencer SECONDS] [--system-page] "
                             "[--preset-menu] [--click X,Y]...\n");
        return 2;
    }
    EditorShot::EditorWindow window;
    if (!window.frame) {
        std::fprintf(stderr, "editor_shot: the editor did not open\n");
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--factory-presets") {
            Platform::QueuedAlertPresenter consent;
            consent.pushAnswer("Ok");
            Platform::setAlertPresenter(&consent);
            window.editor->getPanel()->getPresetInterface()->restoreFactory();
            Platform::setAlertPresenter(nullptr);
        } else if (option == "--preset" && value) {
            Ambri::CSingleFXPresetInterface* backEnd = window.editor->getPanel()->getPresetInterface();
            backEnd->refresh_list();
            const int index = std::atoi(value);
            if (!backEnd->loadPreset(index))
                std::fprintf(stderr, "editor_shot: preset %d did not load\n", index);
            ++i;
        } else if (option == "--sequencer" && value) {
            auto* effect = static_cast<CFXVorlane*>(window.plugin->getEffect());
            if (Zentil::ParameterProperty* on = effect->getParameterProperty(kVorSeqOnOff))
                on->setValue(on->getMax());
            window.play(std::atof(value));
            ++i;
        } else if (option == "--system-page") {
            const Ambri::CRect gear = window.editor->getGearButton()->getViewSize();
            window.click((gear.left + gear.right) / 2, (gear.top + gear.bottom) / 2);
        } else if (option == "--preset-menu") {
            window.editor->getPresetBar()->openContextMenu(Ambri::CPoint(0, 0));
            window.showLastMenu(EditorShot::EditorWindow::kCurrentSubmenu);
            window.idle();
        } else if (option == "--click" && value) {
            double x = 0, y = 0;
            if (std::sscanf(value, "%lf,%lf", &x, &y) == 2)
                window.click(x, y);
            ++i;
        } else {
            std::fprintf(stderr, "editor_shot: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (!window.save(argv[1])) {
        std::fprintf(stderr, "editor_shot: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
