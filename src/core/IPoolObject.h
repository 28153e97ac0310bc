#pragma once

namespace QuorvexAstronaut::NS_Core {

/// The reset hook of a pooled copy: called each time the pool hands the copy out, after it has
/// been switched on and placed. Each kind puts its state back to that of a fresh copy here.
class IPoolObject {
public:
    virtual ~IPoolObject() = default;
    virtual void OnObjectReuse() = 0;
};

} // namespace QuorvexAstronaut::NS_Core
