#pragma once
// Film-strip controls: the height of one frame of the strip.

namespace Ambri {

class IMultiBitmapControl {
public:
    virtual ~IMultiBitmapControl() = default;
    virtual void setHeightOfOneImage(const double& height) = 0;
    virtual double getHeightOfOneImage() const { return heightOfOneImage_; }
    virtual void autoComputeHeightOfOneImage() {}

protected:
    double heightOfOneImage_ = 0;
};

} // namespace Ambri
