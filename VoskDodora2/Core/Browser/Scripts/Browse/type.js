// Arguments: selector, target (empty when not given), value, submit, limit
// (how long the list of field labels or options may be).
function isFillable(el) {
    const tag = el.tagName.toLowerCase();
    if (tag === 'input') {
        const type = (el.getAttribute('type') || '').toLowerCase();
        return !['hidden', 'submit', 'button', 'checkbox', 'radio'].includes(type);
    }
    if (tag === 'textarea' || tag === 'select')
        return true;
    const editable = el.getAttribute('contenteditable');
    return editable !== null && (editable === '' || editable.toLowerCase() === 'true');
}

function fillableFields() {
    return Array.from(document.querySelectorAll('input, textarea, select, [contenteditable]'))
        .filter((el) => isFillable(el) && isVisible(el));
}

function labelOf(field) {
    const label = field.labels && field.labels.length ? field.labels[0].innerText : '';
    const parts = [label, field.getAttribute('placeholder'), field.getAttribute('aria-label'),
        field.getAttribute('name'), field.id, field.getAttribute('title')];
    return collapsed(parts.map(collapsed).filter((part) => part).join(' ')).toLowerCase();
}

// An exact label wins over an earlier partial one.
function byLabel(wanted) {
    const labelled = fillableFields().map((field) => ({ field, label: labelOf(field) }));
    const lowered = wanted.trim().toLowerCase();
    const found = labelled.find((entry) => entry.label === lowered)
        || labelled.find((entry) => entry.label.includes(lowered));
    if (found)
        return found.field;
    const labels = labelled.map((entry) => entry.label).filter((label) => label);
    refuse('No field is labelled "' + wanted + '". Fields on this page: '
        + (labels.length ? within(labels, ' | ', limit) : 'none') + '.');
}

function focusedField() {
    const focused = document.activeElement;
    if (!focused || !fillableFields().includes(focused))
        refuse("type needs selector or target (the field's label, placeholder or name) when no field is focused.");
    return focused;
}

function fire(field, type) {
    field.dispatchEvent(new Event(type, { bubbles: true }));
}

function chooseOption(select) {
    const wanted = value.trim().toLowerCase();
    const options = Array.from(select.options);
    const option = options.find((candidate) => candidate.text.trim().toLowerCase() === wanted
        || candidate.value === value);
    if (!option) {
        refuse('No option "' + value + '". Options: '
            + within(options.map((candidate) => candidate.text.trim()), ', ', limit) + '.');
    }
    select.value = option.value;
    fire(select, 'input');
    fire(select, 'change');
}

// Through the element prototype's own value setter, so that a framework
// watching the field's value sees the change.
function setValue(field) {
    const prototype = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype
        : field instanceof HTMLInputElement ? HTMLInputElement.prototype : null;
    const descriptor = prototype ? Object.getOwnPropertyDescriptor(prototype, 'value') : undefined;
    if (descriptor && descriptor.set)
        descriptor.set.call(field, value);
    else
        field.value = value;
    fire(field, 'input');
    fire(field, 'change');
}

function fill(field) {
    const tag = field.tagName.toLowerCase();
    if (tag === 'select')
        return chooseOption(field);
    if (tag !== 'input' && tag !== 'textarea' && field.isContentEditable) {
        field.textContent = value;
        field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: value }));
        return;
    }
    setValue(field);
}

function pressEnterAndSubmit(field) {
    for (const type of ['keydown', 'keypress', 'keyup']) {
        field.dispatchEvent(new KeyboardEvent(type, {
            key: 'Enter', code: 'Enter', keyCode: 13, which: 13, bubbles: true,
        }));
    }
    const form = field.form || field.closest('form');
    if (!form)
        return;
    if (typeof form.requestSubmit === 'function')
        form.requestSubmit();
    else
        form.submit();
}

const field = selector ? bySelector(selector) : target ? byLabel(target) : focusedField();
field.scrollIntoView({ block: 'center' });
if (typeof field.focus === 'function')
    field.focus();
fill(field);
if (submit)
    pressEnterAndSubmit(field);
return { ok: true, what: describe(field) };
