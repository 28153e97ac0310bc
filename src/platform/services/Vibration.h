#pragma once

#include <memory>

namespace Platform {

/// The device's vibrator: a game controller's rumble on the desktop, a record headless.
class VibrationService {
public:
    virtual ~VibrationService() = default;
    virtual void Vibrate(int milliseconds) = 0;
};

class Vibration {
public:
    /// Vibrates for `milliseconds` (ignored when 0 or less, or without a service).
    static void Vibrate(int milliseconds);
    static void SetService(std::unique_ptr<VibrationService> service);
    static VibrationService* service();
};

} // namespace Platform
