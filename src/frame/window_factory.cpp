/*
 * Gives every module the same factory, created on its first use.
 */
#include "frame/window_factory.h"

t_window_factory& window_factory() {
    static t_window_factory factory;
    return factory;
}
