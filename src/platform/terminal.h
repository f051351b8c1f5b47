// Whether a person is watching: progress goes to standard error only then.
#pragma once

namespace platform {

bool stderr_is_terminal();

} // namespace platform
