#pragma once
// The host's view for the AAX GUI in tests: a container of a given kind that records the sizes it is given.

#include "platform/aax/AAXInterfaces.h"

#include <vector>

class AaxViewContainer : public AAX::IViewContainer {
public:
    explicit AaxViewContainer(int32_t type) : type_(type) {}
    int32_t GetType() const override { return type_; }
    void* GetPtr() override { return &parent_; }
    AAX::Result SetViewSize(const AAX::Point& size) override
    {
        sizes.push_back(size);
        return AAX::kSuccess;
    }
    std::vector<AAX::Point> sizes;

private:
    int32_t type_;
    int parent_ = 0;
};
