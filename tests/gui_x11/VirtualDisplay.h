#pragma once
// One Xvfb for a whole X11 test binary, as a GoogleTest environment: register it once with
// ::testing::AddGlobalTestEnvironment(new VirtualDisplay); VirtualDisplay::display is empty when no server
// could be started, and the tests skip (or fail where ORL_REQUIRE_X11 is set).

#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class VirtualDisplay : public ::testing::Environment {
public:
    void SetUp() override
    {
        server_.reset(new XvfbServer());
        display = server_->display();
    }
    void TearDown() override { server_.reset(); }
    inline static std::string display;

private:
    std::unique_ptr<XvfbServer> server_;
};
