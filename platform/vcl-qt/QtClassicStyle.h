// The classic desktop look of the platform's dialogs, as a Qt style for the mirrored widgets.
#pragma once

class QStyle;

namespace Cr::QtBackend {

// Qt's classic style with the platform's differences corrected: a drop-down list's field takes the
// control's colour, and the default button has its one-pixel frame in the window-frame colour
// around the usual raised edges. One instance for the process, set on every mirrored widget rather
// than on the application, so that a host's own windows keep the style it chose. Null when Qt
// offers no classic style to build on.
QStyle* ClassicStyle();

} // namespace Cr::QtBackend
