/*
 * Keeps a copy of the GL state that the drawing sets and sends a change on only when the wanted
 * value differs from that copy, counting those it sends. The copies hold only while changes go
 * through this object. Once other code has called GL directly, forget() must run, or a change that
 * is needed may be skipped.
 */
#include "render/gl/draw_state.h"

#include <epoxy/gl.h>

#include <cassert>

namespace carpark::gl {

DrawCounts& DrawCounts::operator+=(const DrawCounts& c) {
    drawCalls += c.drawCalls;
    triangles += c.triangles;
    programs += c.programs;
    textures += c.textures;
    buffers += c.buffers;
    blending += c.blending;
    depth += c.depth;
    culling += c.culling;
    smoothed += c.smoothed;
    return *this;
}

void DrawState::useProgram(unsigned program) {
    if (program == program_) return;
    glUseProgram(program);
    program_ = program;
    ++counts_.programs;
}

void DrawState::bindVertexArray(unsigned vertexArray) {
    if (vertexArray == vertexArray_) return;
    glBindVertexArray(vertexArray);
    vertexArray_ = vertexArray;
    ++counts_.buffers;
}

void DrawState::bindArrayBuffer(unsigned buffer) {
    if (buffer == arrayBuffer_) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    arrayBuffer_ = buffer;
    ++counts_.buffers;
}

void DrawState::bindTexture(unsigned unit, unsigned texture) {
    assert(unit < kUnits);
    if (texture == textures_[unit]) return;
    // glBindTexture acts on the active unit, so the unit is switched first, and only when a bind
    // really follows.
    if (unit != activeUnit_) {
        glActiveTexture(GL_TEXTURE0 + unit);
        activeUnit_ = unit;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    textures_[unit] = texture;
    ++counts_.textures;
}

// GL puts a deleted texture's binding back to 0 and may hand the same name out again. If the copy
// kept the old name, bindTexture would take the new texture for one already bound and skip it.
void DrawState::deleteTexture(unsigned texture) {
    glDeleteTextures(1, &texture);
    for (unsigned& bound : textures_)
        if (bound == texture) bound = 0;
}

// Switch::unknown equals neither on nor off, so the first request after forget() goes through
// whichever way it points.
bool DrawState::change(Switch& now, bool on) {
    const Switch wanted = on ? Switch::on : Switch::off;
    if (now == wanted) return false;
    now = wanted;
    return true;
}

void DrawState::enable(unsigned capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void DrawState::setBlending(bool on) {
    if (!change(blending_, on)) return;
    enable(GL_BLEND, on);
    ++counts_.blending;
}

void DrawState::setDepthTest(bool on) {
    if (!change(depthTest_, on)) return;
    enable(GL_DEPTH_TEST, on);
    ++counts_.depth;
}

void DrawState::setCulling(bool on) {
    if (!change(culling_, on)) return;
    enable(GL_CULL_FACE, on);
    ++counts_.culling;
}

void DrawState::setFrontsClockwise(bool on) {
    if (!change(frontsClockwise_, on)) return;
    glFrontFace(on ? GL_CW : GL_CCW);
    ++counts_.culling;
}

void DrawState::setDepthWrites(bool on) {
    if (!change(depthWrites_, on)) return;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    ++counts_.depth;
}

void DrawState::setDepthPassesEqual(bool on) {
    if (!change(depthEqual_, on)) return;
    glDepthFunc(on ? GL_LEQUAL : GL_LESS);
    ++counts_.depth;
}

void DrawState::drawTriangles(int indexCount, int instances) {
    if (instances == 1)
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
    else
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr, instances);
    ++counts_.drawCalls;
    // Widened before the multiplication, so that large products do not overflow an int: 6 indices
    // drawn 10 times count as 20 triangles.
    counts_.triangles += static_cast<int64_t>(indexCount / 3) * instances;
}

void DrawState::forget() {
    // The counts outlive the reset, so forgetting in the middle of a frame loses none of them.
    const DrawCounts kept = counts_;
    *this = {};
    counts_ = kept;
}

DrawCounts DrawState::takeCounts() {
    const DrawCounts c = counts_;
    counts_ = {};
    return c;
}

}  // namespace carpark::gl
