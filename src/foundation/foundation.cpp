// SPDX-License-Identifier: MIT
// Foundation services: settings keys, events, utilities, colours, drawing contexts, geometry
// helpers, the delayer and tweens. Each lives in its own file beside this one.
