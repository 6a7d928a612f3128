// The functions every browse action script starts with. Scripts run in a
// world of their own: they share the page's DOM, never its globals, so a
// page that replaces DOM methods changes nothing here.

// A refusal the action reports to the agent, as against a fault of the script.
class Refusal {
    constructor(message) {
        this.message = message;
    }
}

function refuse(message) {
    throw new Refusal(message);
}

function collapsed(text) {
    return typeof text === 'string' ? text.replace(/\s+/g, ' ').trim() : '';
}

function isVisible(el) {
    if (!(el instanceof Element))
        return false;
    const box = el.getBoundingClientRect();
    if (!(box.width > 0 && box.height > 0))
        return false;
    const style = getComputedStyle(el);
    return style.visibility !== 'hidden' && style.display !== 'none';
}

function textOf(el) {
    const candidates = [el.innerText, el.value, el.getAttribute('aria-label'), el.getAttribute('title'), el.alt];
    for (const candidate of candidates) {
        const text = collapsed(candidate);
        if (text)
            return text;
    }
    return '';
}

const controlSelector = 'a[href], button, [role="button"], [role="link"], [role="tab"], [role="menuitem"], '
    + '[role="option"], input, select, textarea, summary, label, option';

// A container's text is content, which read returns, not a name.
function nameOf(el) {
    return el.matches(controlSelector) || el.childElementCount === 0 ? textOf(el) : '';
}

function describe(el) {
    let text = el.tagName.toLowerCase();
    if (el.id)
        text += '#' + el.id;
    const name = nameOf(el);
    if (name)
        text += ' "' + name + '"';
    return text;
}

function within(items, separator, limit) {
    let length = 0;
    for (let index = 0; index < items.length; ++index) {
        length += items[index].length + separator.length;
        if (index > 0 && length > limit)
            return items.slice(0, index).join(separator) + separator + 'and ' + (items.length - index) + ' more';
    }
    return items.join(separator);
}

function scrollInfo() {
    return {
        y: Math.round(window.scrollY),
        height: Math.round(document.documentElement.scrollHeight),
        viewportHeight: Math.round(window.innerHeight),
    };
}

// A selector that is not valid CSS throws: a fault, not a refusal.
function bySelector(selector) {
    const el = document.querySelector(selector);
    if (!el)
        refuse('Nothing matches the selector ' + selector + '.');
    return el;
}
