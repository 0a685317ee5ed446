#pragma once
// Stand-in for modal alerts. The installed presenter answers: first one installed with setAlertPresenter
// (tests install a QueuedAlertPresenter and fill it with the answers the user would give), else the window
// presenter an open editor window installs (the X11 side draws the alert over the editor); with neither,
// every alert answers its default button (the first one) after logging its text to stderr.
//
// Threads: the setters and presentAlert may be called from any thread (the hooks are atomic); a presenter
// decides itself on which threads it can show anything.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

enum AlertStyle {
    kAlertStyleWarning = 0,
    kAlertStyleInformational = 1
};

struct Alert {
    int style = kAlertStyleWarning;
    std::string title;                // the alert's message text
    std::string text;                 // the informative text
    std::vector<std::string> buttons; // in the order added; the first is the default (Return)
};

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Shows the alert modally; answers the index of the pressed button.
    virtual int present(const Alert& alert) = 0;
};

// Installs the presenter (nullptr: the logging default). The caller keeps it alive while installed.
void setAlertPresenter(AlertPresenter* presenter);
// Installs the presenter of the open editor windows (nullptr: none open), used while no presenter is set
// with setAlertPresenter. The caller keeps it alive while installed.
void setWindowAlertPresenter(AlertPresenter* presenter);

// Shows the alert through the installed presenter; an answer outside the buttons counts as the default.
int presentAlert(const Alert& alert);

// What happens without a presenter: logs the alert and why it was not shown to stderr, answers 0 (the default).
int answerDefault(const Alert& alert, const char* why);

// Answers from a queue; an empty queue answers the default button and logs like the default presenter.
class QueuedAlertPresenter : public AlertPresenter {
public:
    void pushAnswer(int buttonIndex);
    // Presses the button with this label; an alert without such a button gets its default (and a log line).
    void pushAnswer(const std::string& buttonLabel);

    int present(const Alert& alert) override;

    std::vector<Alert> shown() const;
    size_t pendingAnswers() const;

private:
    struct Answer {
        int index;
        std::string label;
    };
    mutable std::mutex mLock;
    std::deque<Answer> mAnswers;
    std::vector<Alert> mShown;
};

} // namespace Platform
