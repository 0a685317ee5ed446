/*
 * Routes alerts to the installed presenter, preferring the one set by setAlertPresenter over the
 * window presenter, and falls back to logging with the first button as the answer. The queued
 * presenter records every alert it is shown and takes its answers in the order they were pushed,
 * either by index or by button label.
 */
#include "platform/alerts/AlertPresenter.h"

#include <atomic>
#include <cstdio>

namespace Platform {

namespace {

std::atomic<AlertPresenter*> gPresenter{nullptr};
std::atomic<AlertPresenter*> gWindowPresenter{nullptr};

} // namespace

int answerDefault(const Alert& alert, const char* why)
{
    std::string buttons;
    for (const std::string& b : alert.buttons)
        buttons += (buttons.empty() ? "" : ", ") + b;
    std::fprintf(stderr, "[alert] %s\n[alert] %s\n[alert] buttons: %s; %s: %s\n", alert.title.c_str(),
                 alert.text.c_str(), buttons.c_str(), why,
                 alert.buttons.empty() ? "(none)" : alert.buttons.front().c_str());
    return 0;
}

void setAlertPresenter(AlertPresenter* presenter)
{
    gPresenter.store(presenter);
}

void setWindowAlertPresenter(AlertPresenter* presenter)
{
    gWindowPresenter.store(presenter);
}

int presentAlert(const Alert& alert)
{
    AlertPresenter* presenter = gPresenter.load();
    if (presenter == nullptr)
        presenter = gWindowPresenter.load();
    if (presenter == nullptr)
        return answerDefault(alert, "no presenter, answered the default");
    const int answer = presenter->present(alert);
    // Out-of-range answers become 0, so with two buttons an answer of 2 or -1 returns 0.
    if (answer < 0 || static_cast<size_t>(answer) >= alert.buttons.size())
        return 0;
    return answer;
}

void QueuedAlertPresenter::pushAnswer(int buttonIndex)
{
    std::lock_guard<std::mutex> guard(mLock);
    mAnswers.push_back(Answer{buttonIndex, std::string()});
}

void QueuedAlertPresenter::pushAnswer(const std::string& buttonLabel)
{
    std::lock_guard<std::mutex> guard(mLock);
    mAnswers.push_back(Answer{-1, buttonLabel});
}

int QueuedAlertPresenter::present(const Alert& alert)
{
    std::unique_lock<std::mutex> guard(mLock);
    mShown.push_back(alert);
    // The alert is recorded even when no answer is queued.
    if (mAnswers.empty()) {
        // Unlocks before logging so the lock is not held while writing to stderr.
        guard.unlock();
        return answerDefault(alert, "no queued answer, answered the default");
    }
    Answer answer = mAnswers.front();
    mAnswers.pop_front();
    guard.unlock();
    // An index answer is returned as pushed, even past the alert's buttons; presentAlert then maps
    // such an answer to 0.
    if (answer.index >= 0)
        return answer.index;
    // A label answer picks the first button with exactly that label.
    for (size_t i = 0; i < alert.buttons.size(); ++i) {
        if (alert.buttons[i] == answer.label)
            return static_cast<int>(i);
    }
    return answerDefault(alert, ("no button \"" + answer.label + "\", answered the default").c_str());
}

std::vector<Alert> QueuedAlertPresenter::shown() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mShown;
}

size_t QueuedAlertPresenter::pendingAnswers() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mAnswers.size();
}

} // namespace Platform
