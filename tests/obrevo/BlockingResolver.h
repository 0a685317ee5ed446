#pragma once
// A host resolver for tests, put in place of the system's while it lives: every lookup blocks a thread of
// the test's own until the test releases it, and then answers with the address given, or "not found". A
// lookup that its connection has dropped still answers into the state the two share.

#include "SDKs/obrevo/IHostResolver.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class BlockingResolver : public Obrevo::IHostResolver {
public:
    BlockingResolver() { Obrevo::setHostResolver(this); }
    ~BlockingResolver() override
    {
        Obrevo::setHostResolver(nullptr);
        release();
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> hold(lock_);
            threads.swap(threads_);
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    BlockingResolver(const BlockingResolver&) = delete;
    BlockingResolver& operator=(const BlockingResolver&) = delete;

    std::shared_ptr<Obrevo::IHostLookup> startLookup(const char* host) override
    {
        auto answer = std::make_shared<Answer>();
        std::lock_guard<std::mutex> hold(lock_);
        hosts_.push_back(host ? host : "");
        threads_.emplace_back([this, answer] {
            std::unique_lock<std::mutex> wait(lock_);
            releasedSignal_.wait(wait, [this] { return released_; });
            const bool found = found_;
            const in_addr address = address_;
            wait.unlock();
            answer->give(found, address);
        });
        return std::make_shared<Lookup>(answer);
    }

    // Lets every lookup, waiting or still to come, answer: with `ipv4` (dotted), or "not found" for null.
    void release(const char* ipv4 = nullptr)
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (released_)
            return;
        found_ = ipv4 != nullptr && ::inet_pton(AF_INET, ipv4, &address_) == 1;
        released_ = true;
        releasedSignal_.notify_all();
    }
    bool released() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return released_;
    }
    size_t started() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return hosts_.size();
    }
    std::vector<std::string> hosts() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return hosts_;
    }

private:
    struct Answer {
        std::mutex lock;
        std::condition_variable given;
        bool done = false;
        bool found = false;
        in_addr address{};
        void give(bool isFound, in_addr value)
        {
            std::lock_guard<std::mutex> hold(lock);
            done = true;
            found = isFound;
            address = value;
            given.notify_all();
        }
    };
    class Lookup : public Obrevo::IHostLookup {
    public:
        explicit Lookup(std::shared_ptr<Answer> answer) : answer_(std::move(answer)) {}
        Status wait(int waitMs, sockaddr_in& address) override
        {
            std::unique_lock<std::mutex> hold(answer_->lock);
            if (!answer_->given.wait_for(hold, std::chrono::milliseconds(waitMs), [this] { return answer_->done; }))
                return kWaiting;
            if (!answer_->found)
                return kFailed;
            address.sin_family = AF_INET;
            address.sin_addr = answer_->address;
            return kFound;
        }

    private:
        std::shared_ptr<Answer> answer_;
    };

    mutable std::mutex lock_;
    std::condition_variable releasedSignal_;
    bool released_ = false;
    bool found_ = false;
    in_addr address_{};
    std::vector<std::string> hosts_;
    std::vector<std::thread> threads_;
};

} // namespace TestSupport
