// Arguments: selector (empty when not given), direction, pages.
if (selector) {
    const element = bySelector(selector);
    element.scrollIntoView({ block: 'center', behavior: 'instant' });
    return { ok: true, what: 'to ' + describe(element), ...scrollInfo() };
}
const step = window.innerHeight * (pages > 0 ? pages : 1);
let what = direction;
if (direction === 'top') {
    window.scrollTo({ top: 0, behavior: 'instant' });
    what = 'to the top';
} else if (direction === 'bottom') {
    window.scrollTo({ top: document.documentElement.scrollHeight, behavior: 'instant' });
    what = 'to the bottom';
} else if (direction === 'up') {
    window.scrollBy({ top: -step, behavior: 'instant' });
} else {
    window.scrollBy({ top: step, behavior: 'instant' });
}
await new Promise((resolve) => setTimeout(resolve, 50));
return { ok: true, what, ...scrollInfo() };
