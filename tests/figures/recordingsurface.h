#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "drawingsurface.h"
#include "messages.h"

namespace vortena {

// One call that reached the surface or the message sink, with the state in force at that moment.
struct SurfaceEvent {
    enum class Kind { ScaleWidth, ScaleHeight, PenWidth, Dot, Segment, Clear, Message };
    Kind kind = Kind::Dot;
    // ScaleWidth/ScaleHeight: the extent in x1. Dot: (x1, y1). Segment: (x1, y1)-(x2, y2).
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Color color = 0;
    int pen = 0;       // PenWidth: the new width; Dot/Segment: the width they were drawn with
    int counter = 0;   // the watched color counter when the event happened
    std::string text;  // Message
    std::vector<SurfaceEvent> onSurface;  // Message: what the surface held while it was open
};

// Keeps every call in order, and separately what a retained surface would show (until cleared).
// Coordinates are kept as given, non-finite ones included, so tests can see what reached it.
class RecordingSurface : public DrawingSurface {
  public:
    void SetScaleWidth(float width) override {
        m_width = width;
        Push(SurfaceEvent::Kind::ScaleWidth).x1 = width;
    }
    void SetScaleHeight(float height) override {
        m_height = height;
        Push(SurfaceEvent::Kind::ScaleHeight).x1 = height;
    }
    float ScaleWidthUser() const override { return m_width; }
    float ScaleHeightUser() const override { return m_height; }
    void SetPenWidth(int width) override {
        m_pen = std::max(width, 1);
        Push(SurfaceEvent::Kind::PenWidth);
    }
    int PenWidth() const override { return m_pen; }
    void PlotPoint(float x, float y, Color color) override {
        SurfaceEvent& e = Push(SurfaceEvent::Kind::Dot);
        e.x1 = x;
        e.y1 = y;
        e.color = color;
        m_held.push_back(e);
    }
    void DrawSegment(float x1, float y1, float x2, float y2, Color color) override {
        SurfaceEvent& e = Push(SurfaceEvent::Kind::Segment);
        e.x1 = x1;
        e.y1 = y1;
        e.x2 = x2;
        e.y2 = y2;
        e.color = color;
        m_held.push_back(e);
    }
    void ClearSurface() override {
        Push(SurfaceEvent::Kind::Clear);
        m_held.clear();
    }

    void RecordMessage(const std::string& text) {
        SurfaceEvent& e = Push(SurfaceEvent::Kind::Message);
        e.text = text;
        e.onSurface = m_held;
    }

    std::vector<SurfaceEvent> Dots() const { return Only(SurfaceEvent::Kind::Dot); }
    std::vector<SurfaceEvent> Segments() const { return Only(SurfaceEvent::Kind::Segment); }
    std::vector<SurfaceEvent> Messages() const { return Only(SurfaceEvent::Kind::Message); }

    // When set, every event carries this counter's value at the moment it happened.
    const std::int16_t* watchedCounter = nullptr;
    std::vector<SurfaceEvent> events;

  private:
    SurfaceEvent& Push(SurfaceEvent::Kind kind) {
        SurfaceEvent& e = events.emplace_back();
        e.kind = kind;
        e.pen = m_pen;
        e.counter = watchedCounter ? *watchedCounter : 0;
        return e;
    }
    std::vector<SurfaceEvent> Only(SurfaceEvent::Kind kind) const {
        std::vector<SurfaceEvent> out;
        std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                     [kind](const SurfaceEvent& e) { return e.kind == kind; });
        return out;
    }

    float m_width = 0.0f;
    float m_height = 0.0f;
    int m_pen = 1;
    std::vector<SurfaceEvent> m_held;
};

// The pause returns at once; the message goes into the surface's sequence with what it held.
class RecordingMessages : public MessageSink {
  public:
    explicit RecordingMessages(RecordingSurface& surface) : m_surface(surface) {}
    void ShowMessage(const std::string& text) override { m_surface.RecordMessage(text); }

  private:
    RecordingSurface& m_surface;
};

// Relative comparison with an absolute floor near zero, for values that went through different but
// equivalent arithmetic. Where the single-precision rules are the point, tests compare exactly.
inline bool Near(double a, double b, double relative = 1e-6, double absolute = 1e-6) {
    return std::fabs(a - b) <= std::max(absolute, relative * std::max(std::fabs(a), std::fabs(b)));
}

}  // namespace vortena
