// The screen's 3D view is drawn multisampled, so the edges of shapes are smoothed, then
// resolved into the window's frame, where the interface is drawn over it as before. Where the
// driver offers no multisampling (or refuses the buffers), the view is drawn straight into the
// window's frame.
#pragma once

namespace carpark::gl {

class SmoothedFrame {
public:
    SmoothedFrame() = default;
    ~SmoothedFrame();
    SmoothedFrame(const SmoothedFrame&) = delete;
    SmoothedFrame& operator=(const SmoothedFrame&) = delete;

    // Binds the frame the view is drawn into, `width` × `height` pixels; false when that is the
    // window's own (bound by the caller), as without multisampling.
    bool bind(int width, int height);
    // Copies the view, smoothed, into the bound frame buffer, of the same size.
    void resolve() const;

private:
    void make(int width, int height);
    void free();

    unsigned frameBuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool refused_ = false;
};

}  // namespace carpark::gl
