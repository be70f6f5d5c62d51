#pragma once
// Build flags of the SDK layer. The debug switches (the analytics and attribution SDKs' debug
// mode, verbose ad logging, the skip-ad switch) follow the build type: on in debug builds,
// off in release builds (NDEBUG), where nothing can turn them on.
namespace QXGame {

struct TestConfig {
    static constexpr bool IsReviewVersion = true;
#ifdef NDEBUG
    static constexpr bool EnableDebug = false;
#else
    static constexpr bool EnableDebug = true;
#endif
};

}  // namespace QXGame
