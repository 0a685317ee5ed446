#pragma once
// Base of the descriptor records from which the editor creates views: the view rectangle, the read-out
// property and the field that receives the object createObject makes (one reference, the caller's).
//
// Threads: user-interface thread only.

#include "gui/CRect.h"

#include <cstdint>

namespace Zentil {
class ParameterProperty;
}

namespace Ambri {

class CView;

class Ambri_ObjectConstructorInfoBase {
public:
    virtual ~Ambri_ObjectConstructorInfoBase() = default;
    // Makes the object, stores it in `object` and answers it.
    virtual CView* createObject() = 0;

    int32_t kind = 0;
    CRect rect;
    int64_t tag = 0;
    CView* object = nullptr;
    Zentil::ParameterProperty* attachedProperty = nullptr;
    Zentil::ParameterProperty* readoutProperty = nullptr;
};

} // namespace Ambri
