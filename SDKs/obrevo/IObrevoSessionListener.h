#pragma once
// What the update session reports to the editor. The notifier view implements it.
//
// Threads: isObrevoHandlerType, getSystemWindow and setUpdateAvailable are called on the user-interface
// thread; setDownloadProgress, setDownloadFinished and setDownloadFailed on a download thread while the
// session's listener lock is held (so they never overlap the session's onGUIClosed).

namespace Obrevo {

class IObrevoSessionListener {
public:
    // True when the listener shows updates itself (badge and dialog).
    virtual bool isObrevoHandlerType() = 0;
    // Host window to parent a message box to; may be null.
    virtual void* getSystemWindow() = 0;
    virtual void setUpdateAvailable() = 0;
    virtual void setDownloadProgress(float fraction) = 0;
    virtual void setDownloadFinished() = 0;
    virtual void setDownloadFailed() = 0;

protected:
    ~IObrevoSessionListener() = default;
};

} // namespace Obrevo
