/*
 * Draws the 3D view into a multisampled frame buffer and resolves it into the window's, for as
 * long as a running trial of frame times finds that affordable. A frame binds, draws, resolves and
 * then reports that it was shown; that last call feeds the trial, whose answer the next bind obeys
 * by making or freeing the buffers. A refusal, by the driver or by the trial, lasts for the
 * object's life.
 */
#include "render/gl/smoothed_frame.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace carpark::gl {

namespace {
constexpr int kSamples = 4;  // per pixel, where the driver offers as many
}  // namespace

SmoothedFrame::~SmoothedFrame() {
    free();
}

bool SmoothedFrame::bind(int width, int height) {
    if (refused_ || !trial_.smoothes()) {
        free();  // a new trial times frames without it
        return false;
    }
    if (!frameBuffer_ || width != width_ || height != height_) make(width, height);
    if (refused_) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glViewport(0, 0, width_, height_);
    return true;
}

void SmoothedFrame::resolve() const {
    if (!frameBuffer_) return;
    GLint into = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &into);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
    // Multisampled colour resolves only between rectangles of the same size, so nothing can be
    // scaled here.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(into));
}

namespace {
// Taken by value, since nth_element reorders it; it must not be empty, as an element is read. Of
// 30 periods it gives the 16th smallest.
double median(std::vector<double> periods) {
    const auto middle = periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2);
    std::nth_element(periods.begin(), middle, periods.end());
    return *middle;
}
}  // namespace

bool FrameRateTrial::endsAgainst(double seconds) {
    if (kept_ > 0.0) {
        watch(seconds);
        return false;
    }
    const bool smoothed = smoothes();
    // Frames 1 to 10 are dropped, 11 to 25 go to plain_ and 26 to 40 to smoothed_. A smoothed_
    // already full means the trial ended against the smoothing, so true is not returned twice.
    if (++seen_ <= kSettlingFrames || smoothed_.size() == kTrialFrames) return false;
    (smoothed ? smoothed_ : plain_).push_back(seconds);
    if (smoothed_.size() < kTrialFrames) return false;
    const double with = median(smoothed_), without = median(plain_);
    // 12 ms smoothed against 11 plain stays (under 13.2); 16 against 12 ends the trial (over
    // 14.4); 8 stays whatever the plain time.
    if (with > kRoomyFrame && (with > kSlowFrame || with > kDearestShare * without)) return true;
    kept_ = with;
    return false;
}

void FrameRateTrial::watch(double seconds) {
    watched_.push_back(seconds);
    if (watched_.size() < 2 * kTrialFrames) return;
    const double now = median(watched_);
    watched_.clear();
    // Starting over zeroes seen_ too, which turns the smoothing off until plain frames have been
    // timed at the new load.
    if (now > kRoomyFrame && now > kDearestShare * kept_) *this = {};
}

void SmoothedFrame::frameShown() {
    const auto now = std::chrono::steady_clock::now();
    if (trial_.endsAgainst(std::chrono::duration<double>(now - lastShown_).count())) {
        free();
        refused_ = true;
    }
    lastShown_ = now;
}

void SmoothedFrame::make(int width, int height) {
    free();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int samples = std::min(kSamples, static_cast<int>(most));
    if (samples < 2) {
        refused_ = true;
        return;
    }
    width_ = width;
    height_ = height;
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        free();
        refused_ = true;
    }
}

void SmoothedFrame::free() {
    if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    frameBuffer_ = colour_ = depth_ = 0;
}

}  // namespace carpark::gl
