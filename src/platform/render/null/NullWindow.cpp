#include "platform/render/Window.h"

namespace Platform {

namespace {
/// Headless runs: no events but a close request, nothing to show.
class NullWindow final : public Window {
public:
    void PollEvents(Engine&) override {}
    void Present() override {}
    bool isOpen() const override { return open; }
    bool isHeadless() const override { return true; }
    void RequestClose() override { open = false; }

private:
    bool open = true;
};
} // namespace

std::unique_ptr<Window> CreateNullWindow() { return std::make_unique<NullWindow>(); }

} // namespace Platform
